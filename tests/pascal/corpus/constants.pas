program consts;
const
  N = 4;
  M = N * 2 - 1;
  Pi2 = 6.28;
  Yes = true;
  Star = '*';
  Title = 'Звёзды';
  Neg = -N;
var
  a: array[1..N, 0..M] of integer;
  i, j: integer;
begin
  writeln(Title, ' ', N, ' ', M, ' ', Neg, ' ', Yes);
  writeln(Pi2:0:2);
  writeln(Pi2);
  for i := 1 to N do
  begin
    for j := 0 to M do
    begin
      a[i, j] := i + j;
      if a[i, j] mod 3 = 0 then
        write(Star)
      else
        write('.');
    end;
    writeln;
  end;
  writeln(a[N, M], ' ', a[1, 0]);
end.
