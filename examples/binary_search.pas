{ Найти в упорядоченном массиве место заданного числа двоичным поиском,
  оформленным как функция; если числа нет, функция возвращает 0. }
program binarysearch;
var
  A: array[1..10] of integer = (2, 5, 8, 12, 16, 23, 38, 56, 72, 91);

function Find(x: integer): integer;
var
  left, right, middle: integer;
begin
  Find := 0;
  left := 1;
  right := 10;
  while left <= right do
  begin
    middle := (left + right) div 2;
    if A[middle] = x then
    begin
      Find := middle;
      exit;
    end;
    if A[middle] < x then
      left := middle + 1
    else
      right := middle - 1;
  end;
end;

begin
  writeln('23 стоит на месте ', Find(23));
  writeln('91 стоит на месте ', Find(91));
  writeln('40 стоит на месте ', Find(40));
end.
