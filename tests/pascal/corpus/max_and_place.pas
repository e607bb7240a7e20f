program maxplace;
const
  a: array[1..8] of integer = (4, -2, 17, 9, 17, 0, -5, 11);
var
  i, imax, mx: integer;
begin
  imax := 1;
  mx := a[1];
  for i := 2 to 8 do
    if a[i] > mx then
    begin
      mx := a[i];
      imax := i;
    end;
  writeln('Максимум ', mx, ' на месте ', imax);
  { the last place of the maximum }
  for i := 1 to 8 do
    if a[i] >= mx then
      imax := i;
  writeln('Последний раз на месте ', imax);
end.
